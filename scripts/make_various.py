#!/usr/bin/env python3
"""Writes assets/Various.txt, the game's text table.

One line per text, addressed by its number; five comma-separated columns:
Italian, English, French, Dutch, Portuguese. Texts hold no commas and no line breaks.
A text that the game follows with a number or a name keeps its trailing space.
Lines that nothing reads hold "-" so that every number up to the last one exists.
"""
import pathlib
import sys

TEXTS = {
    # loading-screen tip (tips are lines 0 to tipsNumber - 1)
    0: ("Consiglio: una derapata pulita senza toccare i muri mantiene il moltiplicatore",
        "Tip: a clean drift without touching the walls keeps your multiplier",
        "Astuce : une glisse propre sans toucher les murs garde ton multiplicateur",
        "Tip: een nette drift zonder de muren te raken houdt je vermenigvuldiger",
        "Dica: um drift limpo sem tocar nos muros mantém o multiplicador"),
    # race HUD: lap word for one lap, start signal, online waiting room (followed by seconds)
    1: ("giro", "lap", "tour", "ronde", "volta"),
    2: ("VIA!", "GO!", "PARTEZ !", "START!", "JÁ!"),
    6: ("La gara inizia tra ", "Race starts in ", "Départ dans ", "Race begint over ", "A corrida começa em "),
    # menu: social features need online mode (title, message)
    7: ("Modalità offline", "Offline", "Hors ligne", "Offline", "Modo offline"),
    8: ("Attiva la modalità online nelle opzioni per usare le funzioni social",
        "Turn on online mode in the options to use the social features",
        "Active le mode en ligne dans les options pour utiliser les fonctions sociales",
        "Zet de online modus aan in de opties om de sociale functies te gebruiken",
        "Ativa o modo online nas opções para usar as funções sociais"),
    # drift results total points, also the menu's price prefix (followed by a number)
    15: ("Totale: ", "Total: ", "Total : ", "Totaal: ", "Total: "),
    16: ("Miglior derapata: ", "Best drift: ", "Meilleure glisse : ", "Beste drift: ", "Melhor drift: "),
    17: ("Derapata più lunga: ", "Longest drift: ", "Plus longue glisse : ", "Langste drift: ", "Drift mais longo: "),
    # knock-out titles and info words: elimination, lap knockout, checkpoints (also the laser race's time out)
    18: ("ELIMINATO", "ELIMINATED", "ÉLIMINÉ", "GEËLIMINEERD", "ELIMINADO"),
    19: ("FUORI GARA", "KNOCKED OUT", "HORS COURSE", "UITGESCHAKELD", "FORA DE CORRIDA"),
    20: ("TEMPO SCADUTO", "TIME OUT", "TEMPS ÉCOULÉ", "TIJD OP", "TEMPO ESGOTADO"),
    # knock-out reasons in the same order
    21: ("Eri ultimo allo scadere del tempo di eliminazione",
         "You were last when the elimination clock ran out",
         "Tu étais dernier à la fin du chrono d'élimination",
         "Je was laatste toen de eliminatieklok afliep",
         "Estavas em último quando o tempo de eliminação acabou"),
    22: ("Eri ultimo alla fine del giro", "You were last at the end of the lap", "Tu étais dernier à la fin du tour",
         "Je was laatste aan het einde van de ronde", "Estavas em último no fim da volta"),
    23: ("Non hai raggiunto il checkpoint in tempo", "You did not reach the next checkpoint in time",
         "Tu n'as pas atteint le point de contrôle à temps", "Je haalde het volgende checkpoint niet op tijd",
         "Não chegaste ao próximo checkpoint a tempo"),
    24: ("ARRIVATO", "FINISHED", "TERMINÉ", "GEFINISHT", "TERMINADO"),
    # race information line: lap word for several laps, direction, race type
    26: ("giri", "laps", "tours", "rondes", "voltas"),
    27: ("Normale", "Forward", "Normal", "Vooruit", "Normal"),
    28: ("Inverso", "Reverse", "Inversé", "Omgekeerd", "Invertido"),
    29: ("Circuito", "Circuit", "Circuit", "Circuit", "Circuito"),
    30: ("Eliminazione", "Elimination", "Élimination", "Eliminatie", "Eliminação"),
    31: ("Eliminazione a giri", "Lap Knockout", "Élimination au tour", "Ronde-knock-out", "Eliminação por volta"),
    32: ("Autovelox", "Speed Trap", "Radar", "Flitspaal", "Radar"),
    # car-meet invitations: sender prefix, fee prefix, free fee
    41: ("Da: ", "From: ", "De : ", "Van: ", "De: "),
    42: ("Iscrizione: ", "Entry fee: ", "Inscription : ", "Inschrijfgeld: ", "Inscrição: "),
    43: ("Gratis", "Free", "Gratuit", "Gratis", "Grátis"),
    # street-race invitations
    44: ("Ti va una gara veloce? Seguimi alla partenza", "Fancy a quick race? Follow me to the start",
         "Une petite course ? Suis-moi jusqu'au départ", "Zin in een snelle race? Volg me naar de start",
         "Que tal uma corrida rápida? Segue-me até à partida"),
    45: ("Pensi di essere veloce? Dimostralo in strada", "Think you are fast? Prove it on the street",
         "Tu te crois rapide ? Prouve-le dans la rue", "Denk je dat je snel bent? Bewijs het op straat",
         "Achas que és rápido? Prova-o na rua"),
    46: ("Aspettavo un vero rivale. Sfidami adesso", "I have been waiting for a real rival. Race me now",
         "J'attendais un vrai rival. Affronte-moi maintenant", "Ik wachtte op een echte rivaal. Race nu tegen me",
         "Estava à espera de um rival a sério. Corre contra mim agora"),
    # magazine-cover invitations
    47: ("La nostra rivista vuole la tua auto in copertina. Vinci la gara e sarà tua",
         "Our magazine wants your car on the cover. Win the race and it is yours",
         "Notre magazine veut ta voiture en couverture. Gagne la course et elle est à toi",
         "Ons magazine wil jouw auto op de cover. Win de race en hij is van jou",
         "A nossa revista quer o teu carro na capa. Vence a corrida e é tua"),
    48: ("Vinci questa gara e la tua auto finirà sulla copertina del prossimo numero",
         "Win this race and your car makes the cover of our next issue",
         "Gagne cette course et ta voiture fera la une du prochain numéro",
         "Win deze race en je auto komt op de cover van ons volgende nummer",
         "Vence esta corrida e o teu carro vai para a capa do próximo número"),
    # special-event invitations
    50: ("Partecipa al nostro evento sponsorizzato. Premi doppi per il podio",
         "Join our sponsored event. Double rewards for the podium",
         "Rejoins notre événement sponsorisé. Récompenses doublées pour le podium",
         "Doe mee aan ons gesponsorde evenement. Dubbele beloning voor het podium",
         "Participa no nosso evento patrocinado. Prémios a dobrar para o pódio"),
    51: ("Un evento speciale sta per iniziare. Paga l'iscrizione e corri su un'auto prestata",
         "A special event is about to start. Pay the entry and race a lent car",
         "Un événement spécial va commencer. Paie l'inscription et pilote une voiture prêtée",
         "Een speciaal evenement begint zo. Betaal het inschrijfgeld en race in een geleende auto",
         "Um evento especial vai começar. Paga a inscrição e corre num carro emprestado"),
    # online notices of an invitation: street race, cover or special event
    54: ("Accettando entrerai in una stanza di gara online", "Accepting takes you to an online race room",
         "Accepter t'emmène dans une salle de course en ligne", "Accepteren brengt je naar een online racekamer",
         "Aceitar leva-te para uma sala de corrida online"),
    55: ("Questo evento si corre offline: accettando lascerai la stanza",
         "This event is raced offline: accepting leaves the room",
         "Cet événement se court hors ligne : accepter te fait quitter la salle",
         "Dit evenement wordt offline gereden: accepteren verlaat de kamer",
         "Este evento é corrido offline: aceitar faz-te sair da sala"),
    # laser race: countdown begins, run won, platform filled
    56: ("Preparati!", "Get ready!", "Prépare-toi !", "Maak je klaar!", "Prepara-te!"),
    58: ("Corsa completata!", "Run complete!", "Parcours réussi !", "Run voltooid!", "Percurso concluído!"),
    60: ("Piattaforma carica!", "Platform charged!", "Plateforme chargée !", "Platform opgeladen!", "Plataforma carregada!"),
    # purchase prompts
    100: ("Conferma acquisto", "Confirm purchase", "Confirmer l'achat", "Aankoop bevestigen", "Confirmar compra"),
    101: ("Sblocca l'editor di livree per questa auto a ", "Unlock the livery editor for this car for ",
          "Débloquer l'éditeur de livrée de cette voiture pour ", "Ontgrendel de lakeditor voor deze auto voor ",
          "Desbloquear o editor de pintura deste carro por "),
    102: ("Soldi insufficienti", "Not enough money", "Pas assez d'argent", "Niet genoeg geld", "Dinheiro insuficiente"),
    103: ("Non hai abbastanza soldi per questo acquisto", "You do not have enough money for this",
          "Tu n'as pas assez d'argent pour cet achat", "Je hebt hier niet genoeg geld voor",
          "Não tens dinheiro suficiente para isto"),
    104: ("Vuoi comprare questa auto?", "Do you want to buy this car?", "Veux-tu acheter cette voiture ?",
          "Wil je deze auto kopen?", "Queres comprar este carro?"),
    105: ("Non hai abbastanza soldi per questa auto", "You do not have enough money for this car",
          "Tu n'as pas assez d'argent pour cette voiture", "Je hebt niet genoeg geld voor deze auto",
          "Não tens dinheiro suficiente para este carro"),
    106: ("Vuoi comprare questo tracciato?", "Do you want to buy this track?", "Veux-tu acheter ce circuit ?",
          "Wil je dit circuit kopen?", "Queres comprar esta pista?"),
    107: ("Non hai abbastanza soldi per questo tracciato", "You do not have enough money for this track",
          "Tu n'as pas assez d'argent pour ce circuit", "Je hebt niet genoeg geld voor dit circuit",
          "Não tens dinheiro suficiente para esta pista"),
    # track panel: direction, race type, difficulty, reward preview prefix
    108: ("Normale", "Normal", "Normal", "Normaal", "Normal"),
    109: ("Inverso", "Reverse", "Inversé", "Omgekeerd", "Invertido"),
    110: ("Circuito", "Circuit", "Circuit", "Circuit", "Circuito"),
    111: ("Eliminazione", "Elimination", "Élimination", "Eliminatie", "Eliminação"),
    112: ("Eliminazione a giri", "Lap Knockout", "Élimination au tour", "Ronde-knock-out", "Eliminação por volta"),
    113: ("Autovelox", "Speed Trap", "Radar", "Flitspaal", "Radar"),
    114: ("Facile", "Easy", "Facile", "Makkelijk", "Fácil"),
    115: ("Medio", "Medium", "Moyen", "Gemiddeld", "Médio"),
    116: ("Difficile", "Hard", "Difficile", "Moeilijk", "Difícil"),
    117: ("Premio: ", "Reward: ", "Récompense : ", "Beloning: ", "Prémio: "),
    # performance shop: level 0
    118: ("Di serie", "Stock", "D'origine", "Standaard", "De série"),
    # livery painter: saved and loaded notices, sticker import title and button, leave prompt
    119: ("Livrea salvata", "Livery saved", "Livrée enregistrée", "Lak opgeslagen", "Pintura guardada"),
    120: ("Livrea caricata", "Livery loaded", "Livrée chargée", "Lak geladen", "Pintura carregada"),
    121: ("Scegli un adesivo", "Choose a sticker", "Choisis un autocollant", "Kies een sticker", "Escolhe um autocolante"),
    122: ("Carica", "Load", "Charger", "Laden", "Carregar"),
    124: ("Modifiche non salvate", "Unsaved changes", "Modifications non enregistrées",
          "Niet-opgeslagen wijzigingen", "Alterações por guardar"),
    125: ("Vuoi uscire senza salvare la livrea?", "Leave without saving your livery?",
          "Quitter sans enregistrer ta livrée ?", "Afsluiten zonder je lak op te slaan?", "Sair sem guardar a pintura?"),
    # tutorial captions, one per slide
    129: ("Benvenuto! Ecco come funziona il gioco", "Welcome! Here is how the game works",
          "Bienvenue ! Voici comment fonctionne le jeu", "Welkom! Zo werkt het spel", "Bem-vindo! Vê como funciona o jogo"),
    130: ("Scegli un'auto e comprane di nuove con i soldi che vinci", "Pick a car and buy new ones with the money you win",
          "Choisis une voiture et achètes-en d'autres avec tes gains", "Kies een auto en koop nieuwe met het geld dat je wint",
          "Escolhe um carro e compra outros com o dinheiro que ganhas"),
    131: ("Scegli un tracciato e imposta giri e avversari", "Choose a track and set the laps and opponents",
          "Choisis un circuit et règle les tours et les adversaires", "Kies een circuit en stel ronden en tegenstanders in",
          "Escolhe uma pista e define as voltas e os adversários"),
    132: ("Scegli il tipo di gara: circuito o eliminazione o drift", "Pick the race type: circuit or elimination or drift",
          "Choisis le type de course : circuit ou élimination ou drift", "Kies het racetype: circuit of eliminatie of drift",
          "Escolhe o tipo de corrida: circuito ou eliminação ou drift"),
    133: ("Vinci le gare per guadagnare soldi e reputazione", "Win races to earn money and reputation",
          "Gagne des courses pour gagner de l'argent et de la réputation", "Win races om geld en reputatie te verdienen",
          "Vence corridas para ganhar dinheiro e reputação"),
    134: ("Potenzia motore e turbo e freni in officina", "Upgrade engine and turbo and brakes in the performance shop",
          "Améliore moteur et turbo et freins à l'atelier", "Verbeter motor en turbo en remmen in de werkplaats",
          "Melhora motor e turbo e travões na oficina"),
    135: ("Monta parti di carrozzeria e regola l'assetto", "Fit body kit parts and tune the stance",
          "Monte des pièces de carrosserie et règle l'assiette", "Monteer bodykit-onderdelen en stel de stance af",
          "Monta peças de carroçaria e ajusta a suspensão"),
    136: ("Vernicia l'auto e aggiungi neon e adesivi", "Paint your car and add neon and stickers",
          "Peins ta voiture et ajoute néons et autocollants", "Lak je auto en voeg neon en stickers toe",
          "Pinta o carro e junta néon e autocolantes"),
    137: ("Sterza inclinando il telefono o con il volante sullo schermo", "Steer by tilting the phone or with the wheel on screen",
          "Dirige en inclinant le téléphone ou avec le volant à l'écran",
          "Stuur door de telefoon te kantelen of met het stuur op het scherm",
          "Vira inclinando o telefone ou com o volante no ecrã"),
    138: ("Derapa per fare punti e non toccare i muri", "Drift to score points and keep off the walls",
          "Glisse pour marquer des points et évite les murs", "Drift om punten te scoren en blijf van de muren af",
          "Faz drift para somar pontos e evita os muros"),
    139: ("Vai online per sfidare altri giocatori e girare in città", "Go online to race other players and roam the city",
          "Passe en ligne pour affronter d'autres joueurs et parcourir la ville",
          "Ga online om tegen andere spelers te racen en door de stad te rijden",
          "Fica online para correr contra outros jogadores e passear pela cidade"),
    140: ("Pronto? Premi start e buona fortuna!", "Ready? Press start and good luck!",
          "Prêt ? Appuie sur départ et bonne chance !", "Klaar? Druk op start en veel succes!",
          "Pronto? Carrega em começar e boa sorte!"),
    # laser-race episodes: title prefix (followed by the number), unlock line, final reward prefix
    141: ("Episodio ", "Episode ", "Épisode ", "Aflevering ", "Episódio "),
    142: ("Vinci per sbloccare il prossimo episodio", "Win to unlock the next episode",
          "Gagne pour débloquer l'épisode suivant", "Win om de volgende aflevering te ontgrendelen",
          "Vence para desbloquear o próximo episódio"),
    143: ("Premio: ", "Reward: ", "Récompense : ", "Beloning: ", "Prémio: "),
}

PLACEHOLDER = ("-",) * 5


def main():
    lines = []
    for number in range(max(TEXTS) + 1):
        texts = TEXTS.get(number, PLACEHOLDER)
        if len(texts) != 5:
            sys.exit(f"line {number}: {len(texts)} languages instead of 5")
        for text in texts:
            if not text or any(c in text for c in ",\r\n"):
                sys.exit(f"line {number}: {text!r} is empty or holds a comma or a line break")
        lines.append(",".join(texts))
    out = pathlib.Path(__file__).resolve().parent.parent / "assets" / "Various.txt"
    # No newline after the last line: the table has exactly one line per number.
    out.write_text("\n".join(lines), encoding="utf-8", newline="\n")
    print(f"wrote {out} ({len(lines)} lines)")


if __name__ == "__main__":
    main()
